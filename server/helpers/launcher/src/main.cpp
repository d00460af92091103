// The launcher program.
#include <JQuorServerX.h>

int main(int argc, char** argv) { return JQuorServerXMain(argc, argv); }
