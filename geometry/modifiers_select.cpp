// Selection: the modifier types that change the point's selection entry
// (types 39..45). They run whether or not the point is selected.
#include "geometry/modifier_types.h"

void SelectAdd(const ModifierArgs& a) {
    if (a.inside) *a.selection = 1;
}

void SelectSubtract(const ModifierArgs& a) {
    if (a.inside) *a.selection = 0;
}

void SelectAll(const ModifierArgs& a) { *a.selection = 1; }

void SelectRemove(const ModifierArgs& a) { *a.selection = 0; }

void SelectInvert(const ModifierArgs& a) { *a.selection = static_cast<uint8_t>(1 - *a.selection); }

// Only points with odd i and odd j stay selected.
void SelectNoise(const ModifierArgs& a) {
    if (*a.selection == 0) return;
    if (a.i % 2 == 0) *a.selection = 0;
    if (a.j % 2 == 0) *a.selection = 0;
}

void SelectNew(const ModifierArgs& a) { *a.selection = a.inside ? 1 : 0; }
