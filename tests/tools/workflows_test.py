"""What the GitHub workflows promise beyond actionlint's reach: on the Windows job, every check runs
even where an earlier one failed (so that a first run reports on each), and a check of a build
runs only where a step of that id made it; the Pages artifact has a name of its attempt's own on
both its upload and its deploy, so that a re-run of the pages job deploys. Each rule is also
tried on workflows with the fault planted, where it must complain."""

import copy
import os
import re
import sys
import unittest

import yaml

WORKFLOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".github", "workflows")

# The Windows job's steps that fetch and lay out what it checks. A check before them would find
# nothing to check, and they need no condition: where one fails, nothing after it can be checked.
PREPARATIONS = (
    re.compile(r"^actions/checkout@"),
    re.compile(r"^actions/download-artifact@"),
    re.compile(r"^The ground - "),
    re.compile(r"^Unpack the release zip$"),
    re.compile(r"^Put the checker and the report probe beside "),
)
NOT_CANCELLED = "!cancelled()"


def load(name):
    with open(os.path.join(WORKFLOWS, name), encoding="utf-8") as file:
        return yaml.safe_load(file)


def is_preparation(step):
    what = step.get("uses") or step.get("name") or ""
    return any(pattern.search(what) for pattern in PREPARATIONS)


def windows_step_faults(workflow):
    """What keeps a failed check on Windows from leaving the rest of the job to run."""
    steps = workflow["jobs"]["windows"]["steps"]
    faults = []
    preparations = [i for i, step in enumerate(steps) if is_preparation(step)]
    if not preparations:
        return ["the Windows job has none of the steps that lay out what it checks"]
    checks_from = preparations[-1] + 1
    if checks_from != len(preparations):
        faults.append("a check comes before the last step that lays out what the job checks")
    ids = set()
    for i, step in enumerate(steps):
        name = step.get("name") or step.get("uses")
        condition = str(step.get("if", ""))
        for used in re.findall(r"steps\.([A-Za-z0-9_-]+)\.", condition):
            if used not in ids:
                # Such a step would be skipped for ever: an unknown step's outcome is empty.
                faults.append("%s: its condition reads step %s, which no step before it is" % (name, used))
        if "always()" in condition:
            faults.append("%s: always() runs it even in a cancelled run" % name)
        if i >= checks_from and NOT_CANCELLED not in condition.replace(" ", ""):
            faults.append("%s: without %s, a failed check before it skips it" % (name, NOT_CANCELLED))
        if "id" in step:
            ids.add(step["id"])
    return faults


def pages_faults(workflow):
    """What keeps a re-run of the pages job from deploying."""
    steps = workflow["jobs"]["pages"]["steps"]
    upload = [s for s in steps if str(s.get("uses", "")).startswith("actions/upload-pages-artifact@")]
    deploy = [s for s in steps if str(s.get("uses", "")).startswith("actions/deploy-pages@")]
    if len(upload) != 1 or len(deploy) != 1:
        return ["the pages job has %d uploads and %d deploys, not one of each" % (len(upload), len(deploy))]
    uploaded = str((upload[0].get("with") or {}).get("name", "github-pages"))
    deployed = str((deploy[0].get("with") or {}).get("artifact_name", "github-pages"))
    faults = []
    if "github.run_attempt" not in uploaded.replace(" ", ""):
        faults.append("the Pages artifact is named %r on every attempt" % uploaded)
    if uploaded != deployed:
        faults.append("the upload names the artifact %r and the deploy looks for %r" % (uploaded, deployed))
    return faults


class Workflows(unittest.TestCase):
    def test_every_windows_check_runs(self):
        self.assertEqual(windows_step_faults(load("ci.yml")), [])

    def test_a_rerun_of_pages_deploys(self):
        self.assertEqual(pages_faults(load("release.yml")), [])

    def test_the_rules_catch_their_faults(self):
        ci = load("ci.yml")
        release = load("release.yml")

        def windows_steps(workflow):
            return workflow["jobs"]["windows"]["steps"]

        def drop_condition(workflow):
            del windows_steps(workflow)[-1]["if"]

        def always(workflow):
            windows_steps(workflow)[-1]["if"] = "${{ always() }}"

        def unknown_step(workflow):
            windows_steps(workflow)[-1]["if"] = "${{ !cancelled() && steps.no_such_step.outcome == 'success' }}"

        def check_first(workflow):
            steps = windows_steps(workflow)
            steps.insert(0, steps.pop(len(steps) - 1))

        def pages_steps(workflow):
            return workflow["jobs"]["pages"]["steps"]

        def fixed_name(workflow):
            for step in pages_steps(workflow):
                (step.get("with") or {}).pop("name", None)
                (step.get("with") or {}).pop("artifact_name", None)

        def other_deploy_name(workflow):
            for step in pages_steps(workflow):
                if str(step.get("uses", "")).startswith("actions/deploy-pages@"):
                    step["with"]["artifact_name"] = "github-pages"

        cases = [
            ("a check without the condition", ci, drop_condition, windows_step_faults),
            ("a check under always()", ci, always, windows_step_faults),
            ("a condition on a step that is not there", ci, unknown_step, windows_step_faults),
            ("a check before the steps that lay out what it checks", ci, check_first, windows_step_faults),
            ("the Pages artifact's fixed name", release, fixed_name, pages_faults),
            ("a deploy that looks for another name", release, other_deploy_name, pages_faults),
        ]
        for what, workflow, plant, rule in cases:
            planted = copy.deepcopy(workflow)
            plant(planted)
            self.assertNotEqual(rule(planted), [], what)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
