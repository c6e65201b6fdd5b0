#pragma once

class JsonReply;

// The code a result reader gives when the reply cannot be read or carries no
// usable "result". It is none of the codes the servers send, so every window
// shows its message for other causes; for the position and delivery results,
// where 0 means success, a broken reply must never read as 0.
constexpr int kUnreadableResult = -1;

// The reply's "result" as a 32-bit integer, or kUnreadableResult when the
// reply is no object or "result" is missing, holds no number or a number
// beyond the 32-bit range.
int readResultCode(const JsonReply& reply);
