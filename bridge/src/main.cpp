// device-bridge: the long-running program that drives cutting machines and heat
// presses for the host application.
#include "bridge/BridgeFrame.h"

int main(int argc, char** argv) { return BridgeMain(argc, argv, &ForwardBridgeRequest); }
