/*
 * Holds the process's single AppHooks, built on the first Get().
 */
#include "app/AppHooks.h"

AppHooks& AppHooks::Get() {
    static AppHooks hooks;
    return hooks;
}
