#pragma once
// The networking package in one include: sessions and their scene system, networked objects,
// networked variables, host calls and all-peers calls, position sync, byte streams for named
// messages.
#include "engine/net/byte_stream.h"
#include "engine/net/net_call.h"
#include "engine/net/net_var.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/net/networked_part.h"
#include "engine/net/position_sync.h"
