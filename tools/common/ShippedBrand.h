// The brand name of the shipped brand configuration, as the settings program reads it.
#pragma once

#include <string>

// AppCfgForTest.js beside the program when present, else the embedded configuration archive.
std::string ShippedBrandName(const std::string& programFolder);
