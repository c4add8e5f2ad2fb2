// Placeholder.
#include "data/lap_stats.h"
PanelStats panel_stats(const MTRX&, int) { return {}; }
ExportStats export_stats(const MTRX&, int) { return {}; }
float pair_time(const MTRX&, int) { return 0; }
float animation_lap_time(const MTRX&, int) { return 0; }
