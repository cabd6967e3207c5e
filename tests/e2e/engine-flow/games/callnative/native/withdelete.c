/*
 * Hello returns a newly allocated copy of "hi:" followed by the argument, and Delete frees a
 * string Hello returned.
 */
#include <stdlib.h>
#include <string.h>
const char* Hello(const char* p) { char* r = malloc(strlen(p) + 4); strcpy(r, "hi:"); strcat(r, p); return r; }
void Delete(const char* p) { free((void*)p); }
