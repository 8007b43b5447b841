#pragma once
// A text that takes one pointer when empty, for map object fields that are
// usually empty (a symbol's note) in maps of hundreds of thousands of
// objects. Any bytes; a value type.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace brisvel {

class CompactText {
  public:
    CompactText() = default;
    explicit CompactText(std::string_view text) { Assign(text); }
    CompactText(const CompactText& other) { Assign(other); }
    CompactText(CompactText&&) noexcept = default;
    CompactText& operator=(const CompactText& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    CompactText& operator=(CompactText&&) noexcept = default;
    CompactText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    std::string_view View() const {
        if (!block_) return {};
        std::size_t size = 0;
        std::memcpy(&size, block_.get(), sizeof size);
        return {block_.get() + sizeof size, size};
    }
    operator std::string_view() const { return View(); }  // NOLINT: reads as the text it holds
    bool empty() const { return !block_; }
    std::size_t size() const { return View().size(); }

    friend bool operator==(const CompactText& a, std::string_view b) { return a.View() == b; }

  private:
    // The length, then the bytes; none for the empty text.
    void Assign(std::string_view text) {
        if (text.empty()) {
            block_.reset();
            return;
        }
        const std::size_t size = text.size();
        auto block = std::make_unique_for_overwrite<char[]>(sizeof size + size);
        std::memcpy(block.get(), &size, sizeof size);
        std::memcpy(block.get() + sizeof size, text.data(), size);
        block_ = std::move(block);
    }

    std::unique_ptr<char[]> block_;
};

}  // namespace brisvel
