// Connection settings and the TCP conversation's end.

#include "link/connection.h"

#include "link/exchange.h"
#include "link/tcp_client.h"

void SetConnectionDefaults() {
  comtype = DEFAULT_COMTYPE;
  rs232port = DEFAULT_RS232_PORT;
  rs232baudrate = DEFAULT_BAUD_INDEX;
  szIPhostName.clear();
  szPortNum = DEFAULT_TCP_PORT_TEXT;
  tcp_port = DEFAULT_TCP_PORT;
}

// Only overwrites the state: end an open conversation with CloseTcpConversation first, or its
// handle is lost here.
void InitConnection() {
  SetConnectionDefaults();
  rs232_con = 0;
  tcp_con = 0;
  tcp_hconversation = 0;
}

void CloseTcpConversation() {
  if (tcp_con > 0) DisconnectFromTCPServer(tcp_hconversation, 2 * TCP_TIMEOUT);
  // Cleared whether or not a conversation was open, so a second call finds nothing to disconnect.
  tcp_hconversation = 0;
  tcp_con = 0;
}

std::string_view TransportText(std::string_view tcp, std::string_view serial) {
  return comtype == COMTYPE_TCP ? tcp : serial;
}
