// GridLayout: a widget that places the widgets of its active children (one per child object,
// in scene order) in a grid of equal cells inside its own rectangle, which it does not draw.
//
// The cells keep the shape of `cellSize` and the gaps keep their proportion to it (both in GUI
// pixels at a cell scale of 1). Of 1 ... maxColumns columns, the grid takes the count whose
// cells can be the largest and still fit (on a tie, the most columns): a landscape screen gets
// wide rows, a portrait one fewer columns of larger cells. The cell scale stays within
// [minCellScale, maxCellScale]; at the lower bound a grid too large for its rectangle runs
// over its bottom edge. Rows fill from the top, each row centred, the whole grid centred in the
// rectangle. Each child's own anchors, pivot, position and size are overwritten every pass.
#pragma once

#include <vector>

#include "platform/gui/Widget.h"

namespace eng {

class GridLayout : public Widget {
    CONVOY_COMPONENT(GridLayout)
public:
    GridLayout() { takesPresses = false; }

    Vec2 cellSize{200, 200};
    Vec2 spacing{20, 20};
    int maxColumns = 4;
    float minCellScale = 0.75f;
    float maxCellScale = 1.5f;

    struct Arrangement {
        int columns = 1, rows = 0;
        float cellScale = 1;
        bool operator==(const Arrangement&) const = default;
    };
    // The arrangement for `count` cells in an area of this size (GUI pixels).
    Arrangement arrangementFor(int count, Vec2 area) const;
    // Places the active children's widgets in a rectangle (screen pixels) and returns the
    // arrangement; the last one stays readable through arrangement().
    Arrangement arrange(const Rect& rect);
    const Arrangement& arrangement() const { return last_; }

    void draw(DrawList&, const Rect&) const override {}
    void beforeChildren(const Rect& rect) override { arrange(rect); }

private:
    Arrangement last_;
    std::vector<Widget*> cells_;  // scratch, kept so that a pass allocates nothing
};

}  // namespace eng
