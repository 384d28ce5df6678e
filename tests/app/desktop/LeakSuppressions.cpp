// libdbus keeps a read buffer of its shared connection until dbus_shutdown(), which SDL leaves to
// the application; it is process-wide state of libdbus, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
