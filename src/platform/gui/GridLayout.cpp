/*
 * Sizes and positions child widgets as a centred grid. arrange gathers the widgets, asks
 * arrangementFor for the columns, rows and scale, and writes the resulting places into the widgets
 * themselves. beforeChildren runs it with the current rectangle, so the grid follows changes of
 * screen, children or fields without being told. arrangementFor changes nothing and can be asked
 * about any count and area.
 */
#include "platform/gui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(GridLayout) {
    c.summary("Places the widgets of its active children in a grid of equal cells inside its rectangle, every GUI "
              "pass: of 1 to maxColumns columns it takes the count whose cells can be largest and still fit, so a "
              "landscape screen gets wide rows and a portrait one fewer columns of larger cells. It draws nothing.");
    widgetFields(c);
    c.field("cellSize", &GridLayout::cellSize)
        .range(1, 10000)
        .meaning("A cell's width and height in GUI pixels at a cell scale of 1; the cells keep this shape.");
    c.field("spacing", &GridLayout::spacing)
        .range(0, 10000)
        .meaning("The gap between cells in GUI pixels at a cell scale of 1, scaled with the cells.");
    c.field("maxColumns", &GridLayout::maxColumns).range(1, 64).meaning("The most columns the grid may take.");
    c.field("minCellScale", &GridLayout::minCellScale)
        .range(0.01, 100)
        .meaning("The smallest the cells may be drawn, as a multiple of cellSize; below it the grid runs over its bottom edge.");
    c.field("maxCellScale", &GridLayout::maxCellScale)
        .range(0.01, 100)
        .meaning("The largest the cells may be drawn, as a multiple of cellSize.");
}

GridLayout::Arrangement GridLayout::arrangementFor(int count, Vec2 area) const {
    // Scale 0 lets any column count that fits replace this. It stays for an area without width or
    // height, and its one column keeps the division by columns in arrange valid.
    Arrangement best{1, count, 0};
    if (count <= 0) return Arrangement{1, 0, 1};
    // Sorting the two bounds keeps the range usable when they are set the wrong way round.
    const float lo = std::min(minCellScale, maxCellScale), hi = std::max(minCellScale, maxCellScale);
    for (int columns = std::min(maxColumns, count); columns >= 1; --columns) {
        // Rounds up so that a partly filled row counts: 5 cells in 3 columns give (5 + 2) / 3 = 2
        // rows.
        int rows = (count + columns - 1) / columns;
        float across = static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
        float down = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
        float k = std::min({area.x / across, area.y / down, hi});
        // Counting down and asking for a clear gain makes ties go to more columns. With the
        // default fields, 4 cells in 1280x720 reach 1.488 in 4 columns and the cap of 1.5 in 3; 2
        // columns also reach 1.5 but do not replace 3.
        if (k > best.cellScale + 1e-4f) best = Arrangement{columns, rows, k};
    }
    // The upper bound was applied to each candidate; only the lower one is left, and it may exceed
    // what fits.
    best.cellScale = std::max(best.cellScale, lo);
    return best;
}

GridLayout::Arrangement GridLayout::arrange(const Rect& rect) {
    std::vector<Widget*>& cells = cells_;
    cells.clear();
    // Inactive children and children without a widget take no cell, so they leave no gap.
    for (GameObject* child : gameObject().children())
        if (child->activeSelf())
            if (auto* w = child->getComponent<Widget>()) cells.push_back(w);
    const float ui = world().uiScale();
    const Vec2 area(rect.width / ui, rect.height / ui);  // GUI pixels
    last_ = arrangementFor(static_cast<int>(cells.size()), area);
    const float k = last_.cellScale;
    const Vec2 cell = cellSize * k, gap = spacing * k;
    const float height = static_cast<float>(last_.rows) * cell.y + static_cast<float>(last_.rows - 1) * gap.y;
    // A grid taller than the area starts at its top edge instead of above it.
    const float top = std::max(0.0f, (area.y - height) / 2);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int row = static_cast<int>(i) / last_.columns, col = static_cast<int>(i) % last_.columns;
        // The last row may be shorter and is centred by its own width. In the example of 4 cells
        // in 3 columns at scale 1.5, the fourth is alone in row 1: 300 wide, at x = (1280 - 300) /
        // 2 = 490.
        int inRow = std::min(last_.columns, static_cast<int>(cells.size()) - row * last_.columns);
        float width = static_cast<float>(inRow) * cell.x + static_cast<float>(inRow - 1) * gap.x;
        Widget& w = *cells[i];
        w.anchorMin = w.anchorMax = Vec2(0, 0);
        w.pivot = Vec2(0, 0);
        w.size = cell;
        w.position = Vec2((area.x - width) / 2 + static_cast<float>(col) * (cell.x + gap.x),
                          top + static_cast<float>(row) * (cell.y + gap.y));
    }
    return last_;
}

}  // namespace eng
