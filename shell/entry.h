// The window class registration of the entry.
#pragma once

struct AppClass;

// 1 when the class is registered; 0 after an error box.
int registerAppClass(const AppClass& appClass);
