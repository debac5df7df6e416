#pragma once

#include <array>
#include <string>

namespace ombrix {

inline constexpr int kMessageCount = 27;

// The 27 numbered messages of the current language.
class MessageTable {
public:
    // Message n (1..27); an empty text for any other number.
    const std::u16string& Message(int number) const;
    // Replaces message n; numbers outside 1..27 are ignored.
    void Set(int number, std::u16string text);

private:
    std::array<std::u16string, kMessageCount> texts_;
};

} // namespace ombrix
