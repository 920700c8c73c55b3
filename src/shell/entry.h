// The program's entry point, called by the host with the arguments that are
// left once the host has taken its own options out.
#pragma once

int quindel_main(int argc, char** argv);
