/*
 * Follows a source's field order into the output frame: fieldsInFrame gives the order after
 * placing, outputFields settles one order from two such results, and keptFieldsWarning compares
 * both with the source's own.
 */
#include "render/KeptFields.h"

namespace duvo::render {

using media::FieldOrder;

namespace {

// Rule out Progressive beforehand: any order but TopFirst gives "bottom".
const char* firstField(FieldOrder order) { return order == FieldOrder::TopFirst ? "top" : "bottom"; }

}  // namespace

media::FieldOrder fieldsInFrame(FieldOrder order, int height, int drawnTop, int drawnHeight) {
  if (order == FieldOrder::Progressive || drawnHeight != height) return FieldOrder::Progressive;
  // Drawn from row 3, the source's row 0 lands on an odd row, so the order swaps. A negative odd
  // drawnTop has remainder -1 and swaps too.
  if (drawnTop % 2 == 0) return order;
  return order == FieldOrder::TopFirst ? FieldOrder::BottomFirst : FieldOrder::TopFirst;
}

media::FieldOrder outputFields(FieldOrder first, FieldOrder second) {
  return first != FieldOrder::Progressive ? first : second;
}

std::string fieldOrderName(FieldOrder order) {
  if (order == FieldOrder::Progressive) return "progressive";
  return std::string(firstField(order)) + " field first";
}

std::string keptFieldsWarning(const std::string& source, FieldOrder own, FieldOrder inFrame, FieldOrder output) {
  if (own == FieldOrder::Progressive) return {};
  if (inFrame == FieldOrder::Progressive)
    return source + ": its fields (" + fieldOrderName(own) +
           ") are scaled into the frame, which blends them into each other (without --no-deinterlace they are "
           "made whole frames first)";
  if (inFrame == output) return {};
  return source + ": its fields show " + firstField(inFrame) + " first" + (inFrame == own ? "" : " from an odd row") +
         ", the output's " + firstField(output) + " first: its motion steps back and forth";
}

}  // namespace duvo::render
