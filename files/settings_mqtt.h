#pragma once
// The [MQTT] section of the settings file: whether RUN and VIDEO publish
// their records to a plant's MQTT broker, which broker, the topic prefix and
// the QoS, as the connection page shows them. A file without the section,
// or without one of its keys, reads as not publishing and leaves the page's
// start values for the rest (prefix "velmar", QoS 0).

#include "files/ini_store.h"

// Shows what the file holds on the connection page.
void ReadMqttSettings(const IniText& store);
// Puts what the connection page shows into the store, as its own section
// after the others; nothing while every value is at its start value, so a
// program that never published writes the file it always wrote.
void PutMqttSettings(const IniText& store);
