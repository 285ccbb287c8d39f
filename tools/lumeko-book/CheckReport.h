#pragma once

#include "tools/lumeko-book/CheckFinding.h"
#include "tools/lumeko-book/CheckSettings.h"
#include "tools/lumeko-book/PageBudget.h"

#include <string>
#include <vector>

class BookProperties;

// What `lumeko-book check` prints: one line per finding, each page's budget figures when the
// settings ask for them, and the summary line last; as text lines or, with --json, as JSON lines
// ending in {"summary": {...}}.
class CheckReport {
  public:
    static std::string write(const std::vector<CheckFinding>& findings,
                             const std::vector<PageBudget::Figures>& budgets, const BookProperties& book,
                             const CheckSettings& settings);
};
