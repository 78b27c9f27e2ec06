#pragma once
// Opening the transport and identifying the sensor: the echo check, the
// firmware version and its family, the hardware record and the firmware
// number check, the hardware-dependent limits, then both parameter sets.
// Runs at start-up and at every CONNECT; outcomes go to the status line and
// the connection log.

#include <cstdint>
#include <optional>

#include "sensor/identify.h"

// Opens the serial port at the baud rate of the index. 1 when open (rs232_con
// is then 1), else the negative error code of the open; the caller stores the
// result into rs232_con. The outcome goes to the status line and the log.
int InitRS232(std::uint16_t port, std::uint16_t baudIndex);
// Connects to szIPhostName, port tcp_port, ending an open conversation first.
// Returns tcp_con: 1 connected, 0 not.
int InitTCP_IP();
// Echo, version and family, hardware record and firmware check, then both
// parameter sets from the sensor's RAM. 1 when the sensor is identified and
// accepted; 0 or -1 otherwise, with the sensor operations locked.
int InitDataExchange();
// Why the last InitDataExchange did not take the sensor; empty when it took
// it, or when none has run.
std::optional<RefusalReason> LastRefusal();
// 1 when the echo came back, else 0.
int CheckComLine();
// The data length of the version reply, or -1 when the exchange failed.
int GetVERSIONInfo();
// 1 when the hardware record was read, -1 when not.
int GetHARDWAREInfo();

// The connection made at start-up with the settings in the connection
// globals: opens the transport, identifies the sensor, and makes the first
// parameter and graph pages active, or the connection page when there is no
// sensor. 1 when a sensor was identified.
int OpenAndIdentify();
