// What of the 708 decoder and translator no output shows, in reach of the
// tests and the fuzz target.
#pragma once

#include "caption/708/CQRX8CaptionDecoder708.h"
#include "caption/708/CQRX8CaptionTranslator708to708.h"

// The announced size and the sequence number of a packet still being
// assembled.
class TestDecoder708 : public CQRX8CaptionDecoder708 {
 public:
  using CQRX8CaptionDecoder708::_packetInfo;
};

// The translator's decoder: commands and pairs queued without a CDP, what
// waits in a queue the translator never serves, and the dumps.
class TestTranslator708 : public CQRX8CaptionTranslator708to708 {
 public:
  using CQRX8CaptionTranslator708to708::decoder;
};
