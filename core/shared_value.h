#pragma once
// A value that one thread rewrites while others read it: a settings struct
// the option pages replace whole, a text the loader sets. Readers take a
// copy, so every field of one read comes from the same write.

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace core {

template <class T>
class SharedValue {
  public:
    SharedValue() = default;
    explicit SharedValue(T value) : value_(std::move(value)) {}
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    T Get() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(T value) {
        const std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Changes some fields and keeps the others, in one step: a page that
    // owns part of a struct must not undo another page's change.
    template <class Change>
    void Update(Change&& change) {
        const std::lock_guard lock(mutex_);
        std::forward<Change>(change)(value_);
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

// A text, settable from any string view.
class SharedText : public SharedValue<std::wstring> {
  public:
    SharedText() = default;
    explicit SharedText(std::wstring_view text) : SharedValue(std::wstring(text)) {}
    void Set(std::wstring_view text) { SharedValue::Set(std::wstring(text)); }
};

}  // namespace core
