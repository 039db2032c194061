// The 708 decoder and translator with their state in reach of the tests.
#pragma once

#include "caption/708/CQRX8CaptionDecoder708.h"
#include "caption/708/CQRX8CaptionTranslator708to708.h"

class TestDecoder708 : public CQRX8CaptionDecoder708 {
 public:
  using CQRX8CaptionDecoder708::_cdpData;
  using CQRX8CaptionDecoder708::_cdpSize;
  using CQRX8CaptionDecoder708::_currSvcInfo;
  using CQRX8CaptionDecoder708::_newSvcInfo;
  using CQRX8CaptionDecoder708::_notContiguous;
  using CQRX8CaptionDecoder708::_packetInfo;
  using CQRX8CaptionDecoder708::_parseResults;
  using CQRX8CaptionDecoder708::_prevSequence;
  using CQRX8CaptionDecoder708::_services;
  using CQRX8CaptionDecoder708::debug;
};

class TestTranslator708 : public CQRX8CaptionTranslator708to708 {
 public:
  using CQRX8CaptionTranslator708to708::decoder;
  using CQRX8CaptionTranslator708to708::encoder;
};
