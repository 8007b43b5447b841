#pragma once
// The program's string table: the text for a string resource id.
//
// The texts live in the resource bundle, which start-up loads; the code only
// needs "the text for id N". The program owns one table (app::ProgramState)
// that asks the bundle, and hands it to the objects and functions that look
// texts up; a test makes one from a lambda of its own. A table made from
// nothing gives an empty text for every id. A table is a small value: copy
// it freely; it may be asked from any thread when its lookup may.

#include <functional>
#include <string>
#include <utility>

namespace services {

class StringTable {
  public:
    using Lookup = std::function<std::wstring(unsigned id)>;

    StringTable() = default;
    explicit StringTable(Lookup lookup) : lookup_(std::move(lookup)) {}

    // The text of string resource `id`, or an empty string when there is none.
    std::wstring Text(unsigned id) const { return lookup_ ? lookup_(id) : std::wstring(); }

  private:
    Lookup lookup_;
};

}  // namespace services
