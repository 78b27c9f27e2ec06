// Connection globals with their start values.

#include "link/connection.h"

std::uint16_t comtype = COMTYPE_RS232;
std::uint16_t rs232port = 1;
std::uint16_t rs232baudrate = 4;
std::int32_t rs232_con = 0;
FixedText<260> szIPhostName;
FixedText<260> szPortNum{"5000"};
std::int32_t tcp_port = 5000;
std::int32_t tcp_con = 0;
std::uint32_t tcp_hconversation = 0;
