#include "startup.h"

int main(int argc, char** argv) { return satphen_main(argc, argv); }
