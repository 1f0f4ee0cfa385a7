/*
 * Wraps the shared help_text so that tests get an area's key as a plain string.
 */
#include "tests/view/help_areas.h"

#include "gx2d/help_text.h"

namespace test {

std::string help_key_at(int x, int y) {
    const HelpText::Area* area = help_text.area_at(x, y);
    return area ? area->key : "-";
}

void clear_help_areas() { help_text.clear_areas(); }

} // namespace test
