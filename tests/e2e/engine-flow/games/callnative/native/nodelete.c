/* Returns a pointer to a string literal and ignores its argument, so the result must never be
   freed. */
const char* Hello(const char* p) { (void)p; return "static"; }
