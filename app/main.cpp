#include "app/player_app.h"

#ifndef MODULE_EXTENSION
#define MODULE_EXTENSION ".it"
#endif

int main() { return RunPlayer(MODULE_EXTENSION); }
