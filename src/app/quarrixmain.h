/*
 * Declares one function that takes main-style arguments and returns an int.
 */
#pragma once

int quarrixMain(int argc, char *argv[]);
