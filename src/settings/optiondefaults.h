#pragma once

class Options;

// Fill an empty option set with its items and defaults, in the order the file
// and the dialog show them.
void setGenOptionDefaults(Options &options);
void setMiscOptionDefaults(Options &options);
void setHistOptionDefaults(Options &options);
void setToolbarOptionDefaults(Options &options);
void setKeyboardOptionDefaults(Options &options);
