// A control's property setter changes its field only when the value differs,
// so that setting the value a control already has repaints nothing.
#pragma once

#include <utility>

namespace korvanne::controls {

// Stores the value and answers true when it differs from the field's.
template <class T, class V>
bool Assign(T& field, V&& value) {
    if (field == value) return false;
    field = std::forward<V>(value);
    return true;
}

}  // namespace korvanne::controls
