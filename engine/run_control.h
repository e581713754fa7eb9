// Run control: the generator tick, Run and step on the engine side.
#pragma once

namespace qz {

struct Engine;

void GeneratorTick(Engine& e);
// The timer's expiry: one tick while a Run is on.
void TimerTick(Engine& e);
// Run started / stopped: logs opened / closed, `running` set / cleared.
void StartRun(Engine& e);
void StopRun(Engine& e);
// One tick with the logs open and `busy` set.
void Step(Engine& e);

}  // namespace qz
