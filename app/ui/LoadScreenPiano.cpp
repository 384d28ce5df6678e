/*
 * Opens the ScreenPiano scene by its build name, ignoring the result.
 */
#include "app/ui/LoadScreenPiano.h"

#include "engine/core/Runtime.h"

void LoadScreenPiano::LoadScenePiano() { (void)engine::Runtime::Current().LoadScene("ScreenPiano"); }
