// The program's windows, created in their fixed order and held together.
#pragma once

#include <memory>

#include "window_hooks.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;

namespace qz {
struct Engine;
}

// The main window owns the dialogs (they are its children).
struct Forms {
  std::unique_ptr<TForm1> form1;
  TForm2* form2 = nullptr;
  TForm3* form3 = nullptr;
  TForm4* form4 = nullptr;
  TForm5* form5 = nullptr;
  TForm6* form6 = nullptr;
  TForm7* form7 = nullptr;

  Forms();
  ~Forms();
  Forms(Forms&&) noexcept;
  Forms& operator=(Forms&&) noexcept;
};

// TForm1 first: its creation reads the configuration and must need no dialog.
Forms CreateForms(qz::Engine& engine, WindowHooks hooks = {});
