#include "app/operation_flags.h"

std::int32_t send_flag = 0;
std::int32_t get_flag = 0;
std::int32_t teach_flag = 0;
std::int32_t reset_flag = 0;
std::int32_t target = RAM;
