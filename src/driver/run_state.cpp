#include "run_state.h"

const uint8_t* series_buffer = nullptr;
int16_t quiet_mode = 0;
event_record* event_table = nullptr;
int32_t event_count = 0;
int32_t event_table_capacity = 0;
double start_jd = 0.0;
double end_jd = 0.0;
