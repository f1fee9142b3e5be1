#include "platform/graphics/gl_api.h"

// libepoxy looks each function up on its first call: nothing to do here.
bool LoadGlEntryPoints(std::string&) { return true; }
