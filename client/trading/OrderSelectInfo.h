#pragma once

// Reply record of an order query; the client declares the type for the main
// window's signal but never fills or sends one.
struct tOrderSelectInfoResponse
{
};
