/*
 * Keeps the rows that other files register and hands them out in page order.
 */
#include "ui/popups/OptionRows.h"

#include <algorithm>

namespace {
std::vector<OptionRow>& rows()
{
    // Created on first use, so static registrations may run in any file order.
    static std::vector<OptionRow> list;
    return list;
}
} // namespace

void OptionRows::add(OptionRow row) { rows().push_back(std::move(row)); }

std::vector<OptionRow> OptionRows::all()
{
    std::vector<OptionRow> out = rows();
    std::stable_sort(out.begin(), out.end(), [](const OptionRow& a, const OptionRow& b) { return a.order < b.order; });
    return out;
}
