#pragma once
// The static editor screen, drawn once after loading.

#include <string>

void Drawscreen(int type, const std::string& trackname);
