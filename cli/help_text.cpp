/*
 * Builds the texts for --help and --version and returns them as strings; nothing is printed here.
 * ProgramHelp joins the synopsis, the line options, the list of commands and the table from
 * ExitStatusTable, while CommandHelp picks one command's text in a switch and puts the same line
 * options after it. No state is kept, so the functions can be called in any order. The texts are
 * written by hand: a changed option, default or range has to be changed here too, often both in
 * the command list and in the command's own text.
 */
#include "cli/help_text.h"

#include "common/program_identity.h"

namespace {

// The later lines are indented by 24 blanks, the length of "usage: velmar-vudad-cli " (7 + 16 +
// 1), so that the options stand under each other.
constexpr const char* kSynopsis =
    "usage: velmar-vudad-cli [--tcp HOST[:PORT] | --serial PORT|DEVICE [--baud RATE]]\n"
    "                        [--replay FILE [--speed S]] [--settings FILE] [--timeout MS]\n"
    "                        [--audit FILE]\n"
    "                        COMMAND [ARGS]\n";

// Shared by ProgramHelp and CommandHelp, so an option is described once. Descriptions start after
// 24 characters: two blanks, the 20 of "--serial PORT|DEVICE" and two blanks more. An option
// longer than that needs a line to itself, as --sparkplug has in the text of run. Two examples of
// the numbers: with the default of 2000 ms a TCP connect may take up to 4 s, and --speed 2 plays a
// capture of 10 s back in 5 s.
constexpr const char* kLineOptions =
    "Where the sensor is (without --tcp or --serial: the connection the window saved):\n"
    "  --tcp HOST[:PORT]     the sensor's network interface (port 5000 unless given;\n"
    "                        an IPv6 address in brackets: [::1]:5000)\n"
    "  --serial PORT|DEVICE  a serial port number 1-256, mapped to its device as the\n"
    "                        window maps it (serial-ports.conf), or a device path\n"
    "  --baud RATE           9600, 19200, 38400, 57600 or 115200 (default: the saved\n"
    "                        rate, else 115200)\n"
    "  --settings FILE       take the saved connection from this settings file instead\n"
    "                        of the window's VELMAR-Vudad.ini\n"
    "  --timeout MS          how long to wait for each reply (default 1500 on the serial\n"
    "                        line, 2000 over TCP; a TCP connect may take twice as long)\n"
    "  --audit FILE          the audit log send, teach, reset and restore append their\n"
    "                        line to and audit reads (default: the settings file's [AUDIT]\n"
    "                        Log file, else $XDG_DATA_HOME/velmar-vudad/audit.jsonl)\n"
    "  --capture FILE        write every frame on the line, with its time, into FILE\n"
    "                        (pcapng, for Wireshark with the program's dissector)\n"
    "  --replay FILE         no sensor: a capture played back, each request answered\n"
    "                        as the sensor answered it then (commands that only read)\n"
    "  --speed S             with --replay: 1 keeps the recorded timing (default), 2 is\n"
    "                        twice as fast, 0 answers as fast as the program asks\n"
    "  --help, --version\n";

}  // namespace

// The blank lines between the parts come from the pieces themselves, either from a line end at the
// start of one or from a second line end closing the one before. When a part is moved, its line
// ends have to be checked again, or two parts run together or stand two blank lines apart.
std::string ProgramHelp() {
  // A std::string from the start, because += cannot join two plain character pointers.
  std::string text = kSynopsis;
  text +=
      "\nOperates a VELMAR sensor without the window: identifies it first and refuses the\n"
      "sensors the window refuses, then runs one command.\n\n";
  text += kLineOptions;
  // The eighteen commands stand in the same order as the cases in CommandHelp, which makes it easy
  // to compare the two. A new command needs an entry here as well as a case there; nothing ties
  // the two together when the program is built.
  text +=
      "\nCommands ('velmar-vudad-cli COMMAND --help' tells more):\n"
      "  identify [--json]                       family, firmware, serial number, hardware\n"
      "  get --from ram|eeprom [--set 0|1] --out FILE   sets and teach tables into a\n"
      "                                          parameter file\n"
      "  send --to ram|eeprom [--set 0|1] FILE   a parameter file's sets and tables to the\n"
      "                                          sensor\n"
      "  run [--count N | --seconds S] [--format csv|jsonl] [--reconnect]\n"
      "      [--mqtt HOST[:PORT] ...]            evaluation records, one a line, or\n"
      "                                          published to an MQTT broker\n"
      "  serve --modbus [HOST:]PORT [--unit N] [run's options]   run's records served\n"
      "                                          to PLCs over Modbus TCP\n"
      "  record --out FILE [--samples N] [--interval S] [--trigger]   the recorder's file\n"
      "  video [--format csv|jsonl]              one video frame\n"
      "  spectrum [--format csv|jsonl]           one spectrum frame\n"
      "  teach --set 0|1 ROW                     teaches the sensor's spectrum into a row\n"
      "  reset --set 0|1 CODE                    resets stored spectra\n"
      "  hwinfo --out FILE                       the hardware info file\n"
      "  backup --dir DIR [--sensors FILE [--jobs N]]   both memories' sets and tables\n"
      "                                          into DIR/<serial number>.ini, of this\n"
      "                                          sensor or of every sensor FILE lists\n"
      "  restore --from FILE [--check identical|type|none [--confirm]]   a backup into\n"
      "                                          the sensor\n"
      "  watch --golden FILE [--interval S] [--mqtt HOST[:PORT] ...]   tells when the\n"
      "                                          sensor's RAM drifts from FILE\n"
      "  diff A B [--set 0|1] [--json]           the fields in which two of ram, eeprom\n"
      "                                          and parameter files differ\n"
      "  audit verify [FILE] | audit show [--sensor SERIAL] [--since TIME]\n"
      "                                          checks or prints the audit log\n"
      "  what-if --table FILE --records FILE [--set 0|1] [--json]   how a recording\n"
      "                                          would match a parameter file's teach table\n"
      "  teach-assist --records FILE --row N [--set 0|1] [--coverage P] [--table FILE]\n"
      "      [--seconds K] [--write]             a teach row and its tolerance proposed\n"
      "                                          from a recording\n"
      "\nExit status:\n";
  // Fetched rather than repeated here, so a line changed in ExitStatusTable shows up in the help
  // without an edit to this function.
  text += ExitStatusTable();
  text +=
      "\nrun and record end cleanly on Ctrl-C or SIGTERM (whole lines, the file synced,\n"
      "status 0); before that, and in the other commands, Ctrl-C or SIGTERM ends the\n"
      "program at once with 130 or 143. Every error is one line on standard error.\n";
  return text;
}

std::string CommandHelp(Command command) {
  std::string text;
  // There is no default, so a compiler that warns about enumerators missing from a switch can
  // point to a Command that has no text yet. A value without a case leaves the text empty, and the
  // result is then just a blank line and the line options.
  switch (command) {
    // In the usage lines [LINE] stands for the options in kLineOptions, which the return at the
    // end puts below the text. A usage without it, such as that of what-if, takes no connection.
    case Command::Identify:
      text =
          "usage: velmar-vudad-cli [LINE] identify [--json]\n\n"
          "Identifies the sensor as the window does (echo, version, family, hardware record,\n"
          "firmware) and prints family, version text, firmware number, serial number,\n"
          "hardware type, board, pixel count and the limits it sets. --json prints one JSON\n"
          "object instead. A refused sensor ends with status 4 and the window's reason.\n";
      break;
    // The text has to say where the other set comes from, because the file holds both sets
    // whatever --set names. For example, get --set 1 into a new FILE gives SET1 as the sensor
    // holds it and SET0 with the start values; sending that file without --set would then put
    // those start values into the sensor's SET0.
    case Command::Get:
      text =
          "usage: velmar-vudad-cli [LINE] get --from ram|eeprom [--set 0|1] --out FILE\n\n"
          "Reads both parameter sets with their teach tables (or the one --set names) from\n"
          "the sensor's RAM or EEPROM into a parameter file the window opens with GET from\n"
          "FILE. With --set, the other set is kept from FILE, or gets the program's start\n"
          "values where FILE does not exist yet; a FILE the reader refuses is left as it\n"
          "was (status 7). FILE is replaced whole.\n";
      break;
    // Reading the file whole before sending is part of what the user is told: an unsound value in
    // the last table means that the first set has not been sent either. If the sending were ever
    // changed to go set by set while reading, this text would no longer hold.
    case Command::Send:
      text =
          "usage: velmar-vudad-cli [LINE] send --to ram|eeprom [--set 0|1] FILE\n\n"
          "Sends both parameter sets with their teach tables (or the one --set names) of a\n"
          "parameter file to the sensor's RAM or EEPROM. The file is read whole first and\n"
          "refused, with the window's reason, when any of it is unsound; nothing is sent\n"
          "then. Words a parameter file does not carry are taken as the sensor holds them,\n"
          "and each set is normalised as the window normalises it before it sends it.\n";
      break;
    // Other texts lean on this one: serve and watch refer to it for the broker options, and record
    // for how a failed request is passed over. A change to the meaning of those options or of a
    // fault therefore changes what the other three tell as well.
    case Command::Run:
      // Examples of the names, for a sensor with serial number 1234: by default records go to
      // velmar/1234/record and the client is velmar-vudad-1234. With --sparkplug plant and no
      // NODE, the data goes to spBv1.0/plant/DDATA/velmar-vudad-1234/1234, as the node's default
      // holds the serial number too. The first five waits of --reconnect add up to 31 s (1 + 2 + 4
      // + 8 + 16) before the steady steps of 30 s begin.
      text =
          "usage: velmar-vudad-cli [LINE] run [--count N | --seconds S] [--format csv|jsonl]\n"
          "                        [--reconnect]\n"
          "                        [--mqtt HOST[:PORT] [--topic PREFIX] [--qos 0|1]\n"
          "                        [--client-id ID] [--username U --password-file F]\n"
          "                        [--tls-ca FILE] [--queue N] [--sparkplug GROUP[/NODE]]]\n\n"
          "Asks the sensor for evaluation records as fast as it answers and prints each as\n"
          "one line: CSV with a header line (default), or one JSON object a line with the\n"
          "fields level, hit_vector, freq, ampl, area, vlen, group, result, out_state,\n"
          "power, expt, results (5) and positions (8), then time (UTC, milliseconds: the\n"
          "CSV's last column). Runs until N records, S seconds, Ctrl-C or SIGTERM. A\n"
          "request that fails is skipped and counted as a fault; three in a row end the\n"
          "run with the status of the last, and so does a line the sensor closed.\n\n"
          "  --reconnect           neither ends the run: the line is opened and the sensor\n"
          "                        identified again after 1, 2, 4, 8, 16, then every 30 s,\n"
          "                        and the run goes on with the same sensor (serial\n"
          "                        number); another one, or one refused, ends it with\n"
          "                        status 4\n\n"
          "Publishing to a plant's MQTT broker:\n"
          "  --mqtt HOST[:PORT]    publish each record as it arrives (port 1883, 8883 with\n"
          "                        --tls-ca); standard output then gets the records only\n"
          "                        when --format is given\n"
          "  --topic PREFIX        topics PREFIX/<serial number>/record and .../status\n"
          "                        (default velmar; no wildcards, no leading '$')\n"
          "  --qos 0|1             0: at most once (default); 1: confirmed by the broker\n"
          "                        (the status always goes at QoS 1)\n"
          "  --client-id ID        default velmar-vudad-<serial number>\n"
          "  --username U          log in as U\n"
          "  --password-file F     the password: the first line of F (never on the\n"
          "                        command line)\n"
          "  --tls-ca FILE         TLS, the broker's certificate checked against this CA\n"
          "  --queue N             records held while the broker cannot be reached\n"
          "                        (default 10000); when full the oldest are dropped,\n"
          "                        counted in the status and told on standard error\n"
          "  --sparkplug GROUP[/NODE]\n"
          "                        publish in Sparkplug B's shape instead (not with\n"
          "                        --topic): spBv1.0/GROUP/NBIRTH|NDEATH|NCMD/NODE\n"
          "                        and .../DBIRTH|DDATA|DDEATH/NODE/<serial number> (NODE\n"
          "                        default velmar-vudad-<serial number>); births on every\n"
          "                        connect and on the Node Control/Rebirth command, the\n"
          "                        death certificate as the last will, the device's death\n"
          "                        with the line to the sensor, records queued while the\n"
          "                        broker was away sent as historical\n"
          "A record's payload is its JSON line (as --format jsonl) with \"serial_number\"\n"
          "added before its \"time\"; the status, retained, says \"online\",\n"
          "family, firmware, the connection, the records dropped and refused, and the\n"
          "broker turns it \"online\": false when the program dies or its link breaks. A\n"
          "broker that refuses the login ends the run with status 8, one that does not\n"
          "answer within 5 s with status 9; records the broker refuses end it with\n"
          "status 10, and records not delivered at the end give status 11.\n";
      break;
    // serve is run with a register server beside it, so this text explains only the two options of
    // its own and leaves the rest to run. Without a host only programs on the same machine can
    // reach the port. The remark about authentication belongs beside --modbus, since that option
    // decides who can reach the mailbox that carries out TEACH and RESET.
    case Command::Serve:
      text =
          "usage: velmar-vudad-cli [LINE] serve --modbus [HOST:]PORT [--unit N]\n"
          "                        [--count N | --seconds S] [--format csv|jsonl]\n"
          "                        [--reconnect] [--mqtt HOST[:PORT] ...]\n\n"
          "Runs as run does and serves each record over Modbus TCP as well: input\n"
          "registers hold the latest record, its number and time, a status word and the\n"
          "sensor's identity; discrete inputs OUT1, OUT2 and a bit that changes with\n"
          "every record; the holding registers are a mailbox for TEACH, RESET, the\n"
          "deciding set, RUN and STOP, carried out between two records (the register\n"
          "table is in the README and in modbus-registers.csv). Standard output gets the\n"
          "records only when --format is given; --mqtt publishes them as run does.\n\n"
          "  --modbus [HOST:]PORT  where to listen: 127.0.0.1 unless a host is given\n"
          "                        (0.0.0.0 for every interface); port 0 takes a free one,\n"
          "                        told on standard error. Modbus TCP has no\n"
          "                        authentication: whoever reaches the port may teach\n"
          "  --unit N              the unit identifier answered (default 1); requests for\n"
          "                        another get exception 11\n"
          "A port that cannot be listened on ends serve with status 12.\n";
      break;
    // With the defaults, 100 samples at 1 s, a recording takes about 100 s; 32000 samples at 1 s
    // take nearly nine hours (32000 / 3600 = 8.9). With --trigger the sensor sets the pace, so
    // there is no increment to give, and the header starts with the largest number, 32000, until
    // the real one is known at the close. That is why the text tells both numbers.
    case Command::Record:
      text =
          "usage: velmar-vudad-cli [LINE] record --out FILE [--samples N] [--interval S]\n"
          "                        [--trigger]\n\n"
          "Writes the window's recorder file: its header, then one line per sample.\n"
          "Polled (default): a record every S seconds (default 1; 0: as fast as the sensor\n"
          "answers) until N samples (1 to 32000, default 100). --trigger: the records the\n"
          "sensor sends by itself on its external trigger, until N samples; its SET0 in RAM\n"
          "is read first, and any RS-232-Mode but 1 (0: no records of its own) is refused\n"
          "with status 4. The header then gives 32000 samples and no increment, as the window's\n"
          "does; once the file is closed, its number of samples is the one the file holds.\n"
          "FILE is replaced (through a symbolic link, the file it points to). A polled\n"
          "request that fails is passed over as in run. Ends early on Ctrl-C or SIGTERM\n"
          "with the samples so far.\n";
      break;
    // The 256 is written out here and in the text of spectrum, not taken from a constant, so
    // another frame size would have to be changed by hand in both.
    case Command::Video:
      text =
          "usage: velmar-vudad-cli [LINE] video [--format csv|jsonl]\n\n"
          "Prints one video frame: 256 samples of the line receiver, with their pixel.\n";
      break;
    case Command::Spectrum:
      text =
          "usage: velmar-vudad-cli [LINE] spectrum [--format csv|jsonl]\n\n"
          "Prints the sensor's current spectrum: 256 lines.\n";
      break;
    // Rows 0 to 21 are the 22 rows a parameter file carries; the text of diff names rows 22 to 31
    // as the ones it does not. teach-assist starts at row 1 instead, so the two ranges differ on
    // purpose and should not be made alike.
    case Command::Teach:
      text =
          "usage: velmar-vudad-cli [LINE] teach --set 0|1 ROW\n\n"
          "Teaches the sensor's current spectrum into teach-table row ROW (0 to 21) of the\n"
          "set and prints the row the sensor sends back.\n";
      break;
    // Which codes are taken depends on the set: --set 0 goes with 0 to 4 and 22, --set 1 with 0 to
    // 4 and 44. So reset --set 1 22 is refused, because 22 stands for the spectra of SET0 and
    // contradicts the set that was named.
    case Command::Reset:
      text =
          "usage: velmar-vudad-cli [LINE] reset --set 0|1 CODE\n\n"
          "Resets spectra the sensor stores: CODE 0 to 4 the spectrum of that teach vector\n"
          "of the set, 22 (with --set 0) those of SET0, 44 (with --set 1) those of SET1.\n"
          "Any other code is refused: it would send nothing, or reset the other set's.\n";
      break;
    // Unlike get, this reads RAM alone and both sets together, which is why the usage has neither
    // --from nor --set.
    case Command::HwInfo:
      text =
          "usage: velmar-vudad-cli [LINE] hwinfo --out FILE\n\n"
          "Writes the hardware info file: program and firmware, serial number, the sensor's\n"
          "hardware data block and both parameter sets with their teach tables from RAM.\n";
      break;
    // There are two usage lines because the connection comes from two places: from [LINE] for a
    // single sensor, and from each line of the list for several, so the second form shows no
    // [LINE]. With 20 sensors and the default of 8 jobs, eight are read at the same time and
    // twelve wait their turn. As the file is named after the serial number, different sensors can
    // share one DIR, while a later backup of the same sensor goes to the same name.
    case Command::Backup:
      text =
          "usage: velmar-vudad-cli [LINE] backup --dir DIR\n"
          "       velmar-vudad-cli backup --sensors FILE --dir DIR [--jobs N]\n\n"
          "Reads both parameter sets with their teach tables from the sensor's RAM and from\n"
          "its EEPROM, every word of them, into DIR/<serial number>.ini with who the sensor\n"
          "is (section BACKUP), and prints the file's name. The file is a parameter file of\n"
          "the RAM that the window, send and watch read; the EEPROM's sections follow under\n"
          "[EEPROM ...]. DIR is made when it is not there.\n\n"
          "  --sensors FILE        every sensor FILE lists, one a line: a name, then its\n"
          "                        connection (--tcp HOST[:PORT] or --serial PORT|DEVICE,\n"
          "                        with --baud RATE and --timeout MS); '#' begins a\n"
          "                        comment. Each sensor is read by a run of this program\n"
          "                        of its own; a table at the end gives each one's file or\n"
          "                        why it failed, and a sensor that fails stops no other.\n"
          "                        Status 12 when any was not backed up\n"
          "  --jobs N              sensors read at the same time (1 to 256, default 8)\n";
      break;
    // The order told here is the point of the command: the file is read, the line opened, the
    // sensor checked, and only then are RAM and EEPROM written, in that order. A refusal at any of
    // the first three steps leaves the sensor as it was. The checks loosen from identical to none.
    // A replacement sensor has another serial number, so identical ends with status 4 and type is
    // the one to use; none needs --confirm as a second word.
    case Command::Restore:
      text =
          "usage: velmar-vudad-cli [LINE] restore --from FILE\n"
          "                        [--check identical|type|none [--confirm]]\n\n"
          "Writes a backup (see backup) into the sensor: both sets with their tables into\n"
          "its RAM, then into its EEPROM, every word as the backup holds it. The file is\n"
          "read whole first, before the line is opened, and refused with status 7 when any\n"
          "of it is unsound. Before anything is written the sensor is checked:\n\n"
          "  --check identical     the sensor the backup was made of: the same serial\n"
          "                        number (default)\n"
          "  --check type          a replacement: the same family, hardware type and pixel\n"
          "                        count\n"
          "  --check none          no check; only with --confirm\n"
          "A sensor the check refuses ends with status 4 and what differs; nothing is\n"
          "written then.\n";
      break;
    // The interval is a lower bound, not a clock, since a read waits until the line is free; its
    // upper limit of 86400 s is one day. As the golden value comes first on each line, a field
    // that goes from 321 to 400, then to 500 and back gives three lines: "321 -> 400", "321 ->
    // 500" and "back to 321". Reads that find nothing new print nothing. An empty retained message
    // makes an MQTT broker drop the one it held, so a later subscriber is not told of a drift that
    // is over.
    case Command::Watch:
      text =
          "usage: velmar-vudad-cli [LINE] watch --golden FILE [--interval S]\n"
          "                        [--mqtt HOST[:PORT] [--topic PREFIX] [--qos 0|1] ...]\n\n"
          "Reads the sensor's RAM at most once every S seconds (0.1 to 86400, default 10),\n"
          "when the line is free, and compares it with FILE, a parameter file or a backup.\n"
          "Each field that comes to differ, or changes again, is a line on standard output\n"
          "with the time (\"... SET0 Power: 321 -> 400\", the golden value first), and so\n"
          "is each that is back (\"... SET0 Power: back to 321\"). Runs until Ctrl-C or\n"
          "SIGTERM (status 0); three failed reads in a row, or a line the sensor closed,\n"
          "end it with their status.\n\n"
          "With --mqtt (and the broker options of run) the drift is also published under\n"
          "PREFIX/<serial number>/drift, retained while it lasts: one JSON object with\n"
          "serial_number, drifting, golden, since, time and the changes; an empty retained\n"
          "message clears it when the RAM is as FILE again. The status goes as for run.\n";
      break;
    // The words ram and eeprom name the sensor's memories, so a file of that name needs a path in
    // front. In the two sample lines the stored number comes first and its reading follows in
    // brackets: an EXPT of 10 reads as 0.10. Status 1 is an answer here, and Finish adds no line
    // on standard error for it as long as the Outcome has no message.
    case Command::Diff:
      text =
          "usage: velmar-vudad-cli [LINE] diff A B [--set 0|1] [--json]\n\n"
          "Compares two copies of the parameter sets and teach tables (or of the one --set\n"
          "names): A and B are each ram or eeprom (the sensor's memory) or a parameter file\n"
          "(write ./ram for a file of that name). Prints one line per field that differs,\n"
          "by the names of the parameter pages and the file:\n"
          "  SET0 Calc-Mode: 3 (CALC = VLEN) -> 5 (CALC = FREQ/AREA (2D) + EXPT)\n"
          "  SET1 row 4 EXPT: 10 (0.10) -> 12 (0.12)\n"
          "and nothing when they are equal. With a parameter file on either side, the\n"
          "words such a file does not carry (Aux-Flag, Structure-Group, VLEN, GROUP, teach\n"
          "rows 22 to 31) are not compared, and standard error says so once. --json prints\n"
          "one JSON object instead: equal, both sides, the differences with their numbers\n"
          "and texts, and what was not compared. Exit status as diff(1): 0 equal,\n"
          "1 different, 2 and up as below. Two files need no sensor.\n";
      break;
    case Command::Audit:
      text =
          "usage: velmar-vudad-cli [--audit FILE] audit verify [FILE]\n"
          "       velmar-vudad-cli [--audit FILE] audit show [--sensor SERIAL] [--since TIME]\n\n"
          "Every change send, teach, reset and restore (and the window's SEND, TEACH, RESET\n"
          "and baud-rate change) make to a sensor is one JSON line of the audit log, done\n"
          "or failed, each carrying the SHA-256 of the line before it. verify checks the\n"
          "chain line by line and ends with status 21 at the first line that was changed,\n"
          "removed, inserted or moved, naming it; a last line without its line end (a write\n"
          "cut short) is not part of the log. show prints the lines readably, those of one\n"
          "sensor (its serial number) or from a UTC time on (2027-01-03, 2027-01-03T08:41,\n"
          "2027-01-03T08:41:53). Neither needs a sensor.\n";
      break;
    // This text holds a bare % ("P % of N records"), so the help has to be written out as data and
    // not passed to printf as its format, which would take "% o" for a conversion. The agreement
    // itself is a plain share: if the reading picks the sensor's row for 950 of 1000 records, P is
    // 95.
    case Command::WhatIf:
      text =
          "usage: velmar-vudad-cli what-if --table FILE --records FILE [--set 0|1] [--json]\n\n"
          "Evaluates the records of a recording against the teach table of SET0 (or the\n"
          "--set) of the --table FILE with the program's own reading of the table\n"
          "(the calculation and evaluation mode and Max-Vector-No of that set; see the\n"
          "README, \"What the program's reading assumes\"), as if the sensor held it. The\n"
          "recording is told by its content: run's JSON lines or CSV, a capture (--capture)\n"
          "or the recorder's file. Prints a line per row in use with the records that\n"
          "would match it, one for those that would match none, and last\n"
          "  agreement with the sensor: P % of N records\n"
          "how often the reading picks the row the sensor matched. The recorder's file\n"
          "carries neither that row nor VLEN and the exposure time to the unit a row\n"
          "holds: its agreement is not known, and a mode that compares VLEN or the\n"
          "exposure time counts nothing. --json prints one JSON object instead. Lines or\n"
          "frames that hold no record are passed over and counted on standard error. No\n"
          "sensor is needed; a file that cannot be read or is refused is status 7.\n";
      break;
    // Row N belongs to teach vector N - 1: row 1 to vector 0, row 21 to vector 20. With 1000
    // records and the default coverage of 99.7, at least 997 have to fall inside the row, so up to
    // three stray records do not widen the tolerance. The median serves the same end, as a few
    // outliers hardly move it. --write changes the file that --table names, so the two belong
    // together.
    case Command::TeachAssist:
      text =
          "usage: velmar-vudad-cli teach-assist --records FILE --row N [--set 0|1]\n"
          "                        [--coverage P] [--table FILE] [--seconds K] [--write]\n\n"
          "Proposes teach-table row N (1 to 21, row 1 being the teach vector the records\n"
          "call 0) of SET0 (or the --set) from the records of a recording (as what-if\n"
          "reads them): the median of each feature the set's calculation mode compares,\n"
          "and the smallest TOL (and EXPT-TOL where the mode compares the exposure time)\n"
          "with which at least P % of the records fall inside the row. Prints the row, the\n"
          "records, seconds and spread it is based on.\n\n"
          "  --table FILE          the parameter file whose set gives the modes and whose\n"
          "                        row N the other words (default: the program's start\n"
          "                        values)\n"
          "  --coverage P          the share of the records inside the row, in percent\n"
          "                        from 50 to 100 (default 99.7)\n"
          "  --seconds K           only the records of the last K seconds of the recording\n"
          "  --write               write the proposed row into the --table FILE, in the\n"
          "                        form it was read in; the sensor is not touched (send\n"
          "                        sends the file). A plain file, which carries no VLEN,\n"
          "                        takes no row of a mode that compares VLEN (status 7)\n"
          "Too few records, or records in separate groups, give no row: status 14, with\n"
          "why, and for separate groups a proposal for each. No sensor is needed.\n";
      break;
  }
  // Each text above ends with a line end, so the one added here makes the blank line before the
  // options. They follow for every command, including those that need no sensor.
  return text + "\n" + kLineOptions;
}

std::string VersionText() {
  // Beginning with a std::string makes each + after it join text. The result has the form
  // "velmar-vudad-cli VERSION (NAME, DATE)" with its line end, so whoever prints it need not add
  // one.
  return std::string("velmar-vudad-cli ") + VUDAD_VERSION + " (" + kSoftName + ", " +
         kSoftBuildDate + ")\n";
}
