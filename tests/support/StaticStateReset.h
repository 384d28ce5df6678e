#pragma once
// The app keeps state in static fields (the managers' instances and tables, the signed-in user,
// the resolved service links, the current song, the analytics queue, the engine clock, the
// in-memory settings store). Every test of a program runs in one process, so that state is put
// back before each test, in one place: ResetStaticState() restores what the fields held when the
// program started and stops what a test left running (the embedded local cloud). A listener in
// StaticStateReset.cpp calls it before every test and gives the test a data directory of its
// own; a fixture may call ResetStaticState() again mid-test.

namespace testing_support {

void ResetStaticState();

}  // namespace testing_support
