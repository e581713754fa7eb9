// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_filing.h"

#include "chain.h"
#include "engine.h"
#include "filter.h"
#include "result_text.h"
#include "results.h"

namespace qz {

bool FileResult(Engine& e, int permutation, int64_t searchNumber) {
  ++e.run.RN;
  TracedFold(e);
  ResultRecord& result = e.filingRecord;
  AnalyseResult(e, FiledHead(e, permutation, searchNumber), e.triedChain, result);
  e.InsertResultLines(result);
  return FilterResult(e, result);
}

}  // namespace qz
