/*
 * Holds the installed service, null until the menus layer sets it.
 */
#include "app/NMenuService.h"

NMenuService* NMenuService::Installed = nullptr;
