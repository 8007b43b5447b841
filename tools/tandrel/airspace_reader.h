#pragma once
// Reads the airspaces of one kind from its parent file, its segment file
// and, when filtering by country, its country file. The segment and country
// files are indexed by key once, so the airspaces come in parent-file order
// and each finds its own lines wherever they stand. Damaged lines (see
// dafif_file.h) are left out: a damaged parent line is no airspace, and a
// damaged segment line that starts with an airspace's key is named among
// the parts left out of its outline. Pure logic; any one thread.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/tandrel/airspace.h"
#include "tools/tandrel/dafif_file.h"

namespace tandrel {

struct ReadOptions {
    std::string countryCode;          // upper case; empty: no country filter
    bool exceptionRemarks = true;     // add a control airspace's exception remark to its label
};

class AirspaceReader {
  public:
    // The files must outlive the reader; countries may be null.
    AirspaceReader(AirspaceKind kind, const DafifFile& parents, const DafifFile& segments,
                   const DafifFile* countries);

    // The airspaces: the parent file's records that are not damaged.
    std::size_t Count() const { return airspaces_.size(); }
    // The identifier of airspace index, as the progress line shows it.
    std::string Identifier(std::size_t index) const;
    CAirspace Read(std::size_t index, const ReadOptions& options) const;

  private:
    void ReadParent(CAirspace& airspace, std::size_t index, const ReadOptions& options) const;
    bool MatchesCountry(const std::string& key, const std::string& code) const;

    AirspaceKind kind_;
    const DafifFile& parents_;
    std::vector<std::size_t> airspaces_;  // the parent records read, by index
    KeyedLines segments_;
    std::optional<KeyedLines> countries_;
};

}  // namespace tandrel
