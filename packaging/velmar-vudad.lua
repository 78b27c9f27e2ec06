-- Wireshark dissector for the frames of VELMAR sensors, as velmar-vudad and
-- velmar-vudad-cli write them into capture files (pcapng, link type USER0).
--
-- Each packet is a 4-byte pseudo-header (version 1, kind, outcome, 0) and
-- the frame's bytes: an 8-byte header (start byte 0x55, order, argument,
-- data length, data check, header check; 16-bit fields low byte first) and
-- its data. The dissector names the order, verifies both checks (CRC-8,
-- Dallas/Maxim 1-Wire, start value 170), matches each reply to its request
-- and shows the round trip, and shows the program's notes (the sensor's
-- identity). The README tells the format byte by byte.
--
-- Installed with the package into Wireshark's global Lua plugin folder; to
-- use it without the package: wireshark -X lua_script:velmar-vudad.lua.

-- Loaded twice (installed, and again with -X lua_script): the first stays.
for _, name in ipairs(Dissector.list()) do
  if name == "vudad" then return end
end

local vudad = Proto("vudad", "VELMAR sensor frame")

local kinds = { [0] = "sent", [1] = "received", [2] = "sent by itself", [3] = "stray bytes",
                [4] = "note" }
local directions = { [0] = "out", [1] = "in", [2] = "in, unasked", [3] = "in" }
local outcomes = {
  [0] = "sent", [1] = "answered", [2] = "timeout", [3] = "no line", [4] = "bad check (header)",
  [5] = "bad check (data)", [6] = "line error", [7] = "error reply", [8] = "late, passed over",
  [9] = "given up", [10] = "by itself", [11] = "stray, thrown away",
}
local OUTCOME_ERROR_REPLY = 7
local orders = {
  [0] = "ERROR", [1] = "SEND_RAM", [2] = "GET_RAM", [3] = "SEND_EE", [4] = "GET_EE", [5] = "ECHO",
  [6] = "TEACH", [7] = "VERSION", [8] = "RAW", [9] = "DATA", [10] = "HARDWARE", [11] = "RESET",
  [13] = "VTHD_RAM", [14] = "VTHD_EE", [19] = "SPECTRA", [180] = "XFLASH_ERASE",
  [182] = "XFLASH_WRITE", [184] = "XFLASH_READ", [190] = "BAUDRATE", [194] = "HWDUMP",
}
local ORDER_REFUSED = 0
local MAX_DATA = 2040  -- the most data a frame holds
local errors = { [1] = "unknown order", [2] = "damaged request" }

local f = vudad.fields
f.version = ProtoField.uint8("vudad.version", "Pseudo-header version")
f.kind = ProtoField.uint8("vudad.kind", "Kind", base.DEC, kinds)
f.outcome = ProtoField.uint8("vudad.outcome", "Outcome", base.DEC, outcomes)
f.dir = ProtoField.string("vudad.dir", "Direction")
f.outcome_text = ProtoField.string("vudad.outcome_text", "Outcome of the exchange")
f.start = ProtoField.uint8("vudad.start", "Start byte", base.HEX)
f.order = ProtoField.uint8("vudad.order", "Order", base.DEC, orders)
f.order_name = ProtoField.string("vudad.order_name", "Order by name")
f.argument = ProtoField.uint16("vudad.argument", "Argument")
f.length = ProtoField.uint16("vudad.length", "Data length")
f.data_crc = ProtoField.uint8("vudad.data_crc", "Data check byte", base.HEX)
f.header_crc = ProtoField.uint8("vudad.header_crc", "Header check byte", base.HEX)
f.header_check = ProtoField.string("vudad.header_check", "Header check")
f.data_check = ProtoField.string("vudad.data_check", "Data check")
f.data = ProtoField.bytes("vudad.data", "Data")
f.time = ProtoField.string("vudad.time", "Time since the capture began [ms]")
f.request_in = ProtoField.framenum("vudad.request_in", "Request in frame", base.NONE,
                                   frametype.REQUEST)
f.reply_in = ProtoField.framenum("vudad.reply_in", "Reply in frame", base.NONE,
                                 frametype.RESPONSE)
f.rtt = ProtoField.string("vudad.rtt", "Round trip [ms]")
f.note = ProtoField.string("vudad.note", "Note")

local e_header = ProtoExpert.new("vudad.header_bad", "Header check failed", expert.group.CHECKSUM,
                                 expert.severity.ERROR)
local e_data = ProtoExpert.new("vudad.data_bad", "Data check failed", expert.group.CHECKSUM,
                               expert.severity.ERROR)
local e_too_long = ProtoExpert.new("vudad.too_long", "The header announces more data than a frame holds",
                                   expert.group.MALFORMED, expert.severity.ERROR)
local e_error = ProtoExpert.new("vudad.error_reply", "The sensor refused the request",
                                expert.group.RESPONSE_CODE, expert.severity.WARN)
local e_failed = ProtoExpert.new("vudad.failed", "The exchange failed", expert.group.SEQUENCE,
                                 expert.severity.WARN)
vudad.experts = { e_header, e_too_long, e_data, e_error, e_failed }

-- CRC-8, Dallas/Maxim 1-Wire (reflected polynomial 0x8C), start value 170.
local crc_table = {}
for i = 0, 255 do
  local c = i
  for _ = 1, 8 do
    if bit32.band(c, 1) ~= 0 then
      c = bit32.bxor(bit32.rshift(c, 1), 0x8C)
    else
      c = bit32.rshift(c, 1)
    end
  end
  crc_table[i] = c
end

local function crc8(tvb, offset, length)
  local crc = 170
  for i = offset, offset + length - 1 do
    crc = crc_table[bit32.bxor(crc, tvb(i, 1):uint())]
  end
  return crc
end

-- Microseconds as milliseconds with three decimals, as the frame log shows them.
local function milliseconds(us)
  local sign = us < 0 and "-" or ""
  us = math.abs(us)
  return string.format("%s%d.%03d", sign, math.floor(us / 1000), us % 1000)
end

-- A packet's time (seconds since 1970, a double: exact to well below a
-- microsecond for centuries yet) in whole microseconds.
local function microseconds(seconds)
  return math.floor(seconds * 1000000 + 0.5)
end

-- What each packet was matched to, kept from the first pass over the file.
local first_time = nil
local last_request = nil   -- { number, time } of the last request sent
local matched = {}         -- packet number -> { request = n, rtt = us }
local replies = {}         -- request number -> reply number

function vudad.init()
  first_time = nil
  last_request = nil
  matched = {}
  replies = {}
end

function vudad.dissector(tvb, pinfo, tree)
  if tvb:len() < 4 then return 0 end
  pinfo.cols.protocol = "VUDAD"
  local root = tree:add(vudad, tvb())
  local kind = tvb(1, 1):uint()
  local outcome = tvb(2, 1):uint()
  root:add(f.version, tvb(0, 1))
  root:add(f.kind, tvb(1, 1))
  root:add(f.outcome, tvb(2, 1))

  local now = microseconds(pinfo.abs_ts)
  if not pinfo.visited then
    if first_time == nil then first_time = now end
    if kind == 0 then
      last_request = { number = pinfo.number, time = now }
    elseif kind == 1 and last_request ~= nil then
      matched[pinfo.number] = { request = last_request.number, rtt = now - last_request.time }
      if replies[last_request.number] == nil then replies[last_request.number] = pinfo.number end
    end
  end
  root:add(f.time, milliseconds(now - (first_time or now))):set_generated()

  if kind == 4 then
    local text = tvb(4):string(ENC_UTF_8)
    root:add(f.note, tvb(4), text)
    pinfo.cols.info = "note: " .. text:gsub("\n", ", ")
    return tvb:len()
  end

  local frame = tvb(4):tvb()
  local size = frame:len()
  local dir = directions[kind] or "?"
  local outcome_text = outcomes[outcome] or "?"
  local order_name = "-"
  local argument, length = nil, nil
  -- Stray bytes made no frame: no order, argument or length is read out of
  -- them, as the frame log reads none.
  local stray = kind == 3
  if size >= 2 and not stray then
    local order = frame(1, 1):uint()
    order_name = (orders[order] or "?") .. " (" .. order .. ")"
  end
  if size >= 4 and not stray then argument = frame(2, 2):le_uint() end
  if size >= 6 and not stray then length = frame(4, 2):le_uint() end
  if outcome == OUTCOME_ERROR_REPLY then
    outcome_text = "error reply " .. (argument ~= nil and tostring(argument) or "?")
  end
  root:add(f.dir, dir):set_generated()
  root:add(f.outcome_text, outcome_text):set_generated()
  root:add(f.order_name, order_name):set_generated()

  if size >= 1 and not stray then root:add(f.start, frame(0, 1)) end
  if size >= 2 and not stray then root:add(f.order, frame(1, 1)) end
  if argument ~= nil then
    local item = root:add_le(f.argument, frame(2, 2))
    if size >= 2 and frame(1, 1):uint() == ORDER_REFUSED and errors[argument] then
      item:append_text(" (" .. errors[argument] .. ")")
    end
  end
  if length ~= nil then root:add_le(f.length, frame(4, 2)) end
  if size >= 7 and not stray then root:add(f.data_crc, frame(6, 1)) end

  -- The checks, as the program made them: the header's when a whole header
  -- is there; the data's when the header is good, announces data and they
  -- all came (never for an error reply, whose data the program does not read).
  -- Stray bytes made no frame: nothing to check.
  local header_check = "-"
  local header_good = false
  if size >= 8 and not stray then
    local item = root:add(f.header_crc, frame(7, 1))
    header_good = frame(0, 1):uint() == 0x55 and crc8(frame, 0, 8) == 0
    if header_good and length > MAX_DATA then
      -- A true header, but of no frame the program takes.
      header_good = false
      item:add_proto_expert_info(e_too_long)
    elseif not header_good then
      item:add_proto_expert_info(e_header)
    end
    header_check = header_good and "ok" or "BAD"
  end
  local data_check = "-"
  local refused = size >= 2 and frame(1, 1):uint() == ORDER_REFUSED and kind ~= 0
  if header_good and length > 0 and size >= 8 + length and not refused then
    local good = crc8(frame, 8, length) == frame(6, 1):uint()
    data_check = good and "ok" or "BAD"
    local item = root:add(f.data, frame(8, length))
    if not good then item:add_proto_expert_info(e_data) end
  elseif stray and size > 0 then
    root:add(f.data, frame(0))
  elseif size > 8 then
    root:add(f.data, frame(8))
  end
  root:add(f.header_check, header_check):set_generated()
  root:add(f.data_check, data_check):set_generated()
  if outcome == OUTCOME_ERROR_REPLY then
    root:add_proto_expert_info(e_error)
  elseif kind == 1 and outcome ~= 1 and outcome ~= 8 and outcome ~= 11 then
    root:add_proto_expert_info(e_failed)
  end

  local m = matched[pinfo.number]
  local rtt = ""
  if m ~= nil then
    root:add(f.request_in, m.request):set_generated()
    rtt = milliseconds(m.rtt)
    root:add(f.rtt, rtt):set_generated()
  elseif kind == 0 and replies[pinfo.number] ~= nil then
    root:add(f.reply_in, replies[pinfo.number]):set_generated()
  end

  local info = dir .. " " .. order_name
  if argument ~= nil then info = info .. " arg " .. argument end
  if length ~= nil then info = info .. " len " .. length end
  info = info .. " [" .. header_check .. "/" .. data_check .. "] " .. outcome_text
  if rtt ~= "" then info = info .. " rtt " .. rtt .. " ms" end
  pinfo.cols.info = info
  return tvb:len()
end

DissectorTable.get("wtap_encap"):add(wtap.USER0, vudad)
