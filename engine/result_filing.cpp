// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_filing.h"

#include "chain.h"
#include "engine.h"
#include "filter.h"
#include "result_text.h"
#include "results.h"

namespace qz {

bool FileResult(Engine& e, int permutation, int64_t searchNumber) {
  // RN goes up first because FiledHead takes it as this result's number. The trace must come
  // before AnalyseResult, which reads the chain's fold counts and transits.
  ++e.run.RN;
  TraceFold(e.triedChain, e.foldCopy);
  ResultRecord& result = e.filingRecord;
  AnalyseResult(e.settings, e.deck, FiledHead(e.run, permutation, searchNumber), e.triedChain, result);
  InsertResultLines(e, result);
  return e.FilterResult(result);
}

}  // namespace qz
