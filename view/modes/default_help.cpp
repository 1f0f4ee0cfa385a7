// The default mode's hover help, apart from the panel table whose names would hide the help text's.
#include "gx2d/help_text.h"
#include "view/modes/default_mode.h"

void default_hover_key(int x, int y, const char* key) { help_text.hover_key(x, y, x, y, key); }
