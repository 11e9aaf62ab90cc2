// Compiled with the include paths of one layer: does TONVARO_PROBE_HEADER resolve there?
#include TONVARO_PROBE_HEADER
