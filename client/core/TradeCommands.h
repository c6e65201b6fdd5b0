#pragma once

#include "TradeFraming.h"

// The command words of the trade link and the tags requests carry. Replies
// are matched to their handling by command word alone.
namespace TradeCommand {
constexpr char kLogin[] = "login";
constexpr char kLoadUserInfo[] = "load_userinfo";
constexpr char kPushAll[] = "Push_all";
constexpr char kAddOrder[] = "add_order";
constexpr char kDeleteOrder[] = "del_order";
constexpr char kUpdateUser[] = "update_user";
constexpr char kUpdatePosition[] = "update_position";
constexpr char kOutoffUser[] = "outoff_user";
constexpr char kDelivery[] = "delivery";
constexpr char kUserState[] = "user_state";
constexpr char kXt[] = "xt";

constexpr char kTagData[] = "data";
constexpr char kTagLogin[] = "login";
constexpr char kTagGateServer[] = "GateServer";

// Ends every message on the link, both ways.
constexpr const char* kTerminator = TradeFraming::kSeparator;
}
