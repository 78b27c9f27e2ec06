#include "app/operation_flags.h"

#include "app/teach.h"
#include "app/transfer.h"
#include "link/sensor_commands.h"
#include "model/parameter_model.h"

std::int32_t send_flag = 0;
std::int32_t get_flag = 0;
std::int32_t teach_flag = 0;
std::int32_t reset_flag = 0;
std::int32_t target = RAM;

void ServiceOperationFlags() {
  if (send_flag == 1) {
    PushSEND(target, paraSet);
    send_flag = 0;
  }
  if (get_flag == 1) {
    PushGET(target, paraSet);
    get_flag = 0;
  }
  if (teach_flag == 1) {
    PushTEACH(tRow, paraSet);
    teach_flag = 0;
  }
  if (reset_flag == 1) {
    PushRESET(tRow, paraSet);
    reset_flag = 0;
  }
}
