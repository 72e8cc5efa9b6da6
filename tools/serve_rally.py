#!/usr/bin/env python3
"""A bot that drives a rally stage to its end through convoy-sim --serve (docs/convoy-sim.md)."""
import argparse
import json
import subprocess
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--sim", default="build/bin/convoy-sim", help="the convoy-sim program")
    p.add_argument("--stage", type=int, default=1, help="rally stage, 1 to 10")
    p.add_argument("--assets", help="the asset folder (default: convoy-sim's own)")
    args = p.parse_args()
    done, failed = "/Canvas/CompleteWindow", "/Canvas/FailWindow"
    sim = subprocess.Popen(
        [args.sim, "--serve", "--quiet", "--build", "rally", "--scene", str(args.stage),
         "--prefs", ":memory:", "--pref", f"count={args.stage - 1}",  # the stages before it won
         "--autopilot", "--watch", done, "--watch", failed]
        + (["--assets", args.assets] if args.assets else []),
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(request):
        sim.stdin.write(json.dumps(request) + "\n")
        sim.stdin.flush()
        line = sim.stdout.readline()
        if not line:
            sys.exit(f"convoy-sim ended (status {sim.wait()})")
        answer = json.loads(line)
        if "error" in answer:
            sys.exit("convoy-sim: " + answer["error"])
        return answer

    # Full throttle from the start (the autopilot steers), then a second of frames at a time.
    ask({"step": 0, "do": [{"do": "axis", "name": "Vertical", "value": 1}]})
    outcome = None
    while outcome is None:
        answer = ask({"step": 60})
        for e in answer["events"]:
            if e["kind"] == "watch" and e["active"] is True:
                outcome = "complete" if e["target"] == done else "failed"
                at = e["t"]
        if outcome is None and answer["t"] > 120:
            outcome, at = "out of time", answer["t"]
    end = ask({"quit": True})["events"][-1]
    sim.wait()
    print(f"stage {args.stage}: {outcome} at {at:.2f} s; "
          f"stages won: {end['prefs'].get('count')}")
    return 0 if outcome == "complete" and end["prefs"].get("count") == args.stage else 1


if __name__ == "__main__":
    sys.exit(main())
