// The outcome of an operation that can fail, for the layers below the windows: a value, or a
// Failure that carries a sentence for the user in Dutch and a detail for the log (the path,
// the library's or the system's own words). The windows show the message and log the detail.
// Plain C++ and header-only, so the decoding layer, which has no Qt, returns it too.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zendarc {

// What kind of failure it is, where a caller answers kinds differently (the command line's
// exit codes); most failures are Unspecified.
enum class FailureKind {
    Unspecified,
    Cancelled,    // the user or a signal stopped it; nothing was written
    NoAudio,      // no recording covers what was asked for
    Refused,      // the request itself is refused: a protected or unusable target
    SourceFailed, // a recording cannot be read, or is damaged where it was needed
    WriteFailed,  // the target could not be written
    BadRequest,   // a date, time or range that cannot be used
};

struct Failure {
    std::string message; // Dutch, for the user
    std::string detail;  // for the log; may be empty
    FailureKind kind = FailureKind::Unspecified;
};

// The failure as it is, given a kind.
inline Failure withKind(Failure failure, FailureKind kind) {
    failure.kind = kind;
    return failure;
}

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value of a result that is ok; asking a failed result for it throws.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The failure of a result that is not ok; asking a good result for it throws.
    const Failure& failure() const { return std::get<1>(state_); }
    const std::string& message() const { return failure().message; }

private:
    std::variant<T, Failure> state_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }

    const Failure& failure() const { return failure_.value(); }
    const std::string& message() const { return failure().message; }

private:
    std::optional<Failure> failure_;
};

} // namespace zendarc
