/*
 * Keeps the message texts in an array, where message n sits at index n - 1.
 */
#include "ui/MessageTable.h"

#include <utility>

namespace ombrix {

const std::u16string& MessageTable::Message(int number) const {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::u16string empty;
    if (number < 1 || number > kMessageCount) {
        return empty;
    }
    return texts_[static_cast<std::size_t>(number - 1)];
}

void MessageTable::Set(int number, std::u16string text) {
    if (number < 1 || number > kMessageCount) {
        return;
    }
    texts_[static_cast<std::size_t>(number - 1)] = std::move(text);
}

} // namespace ombrix
