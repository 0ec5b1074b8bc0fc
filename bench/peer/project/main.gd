extends Node

# Runs 600 frames with N counter nodes (N from the command line: --nodes=N) and prints the
# time those frames took, in microseconds, as JSON. With --plain the nodes have no script, only
# their per-frame callback turned on: what Godot's dispatch itself costs.
const FRAMES = 600
var frame = 0
var start = 0
var nodes = 10000
var plain = false

func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--nodes="):
			nodes = int(arg.substr(8))
		elif arg == "--plain":
			plain = true
	Engine.target_fps = 0
	# Only the frame's work is measured, not drawing it on the software renderer.
	VisualServer.render_loop_enabled = false
	OS.vsync_enabled = false
	OS.low_processor_usage_mode = false
	var script = load("res://counter.gd")
	for i in range(nodes):
		var n = Node.new()
		if plain:
			n.set_process(true)
		else:
			n.set_script(script)
		add_child(n)

func _process(_delta):
	frame += 1
	if frame == 1:
		start = OS.get_ticks_usec()
	elif frame == FRAMES + 1:
		var elapsed = OS.get_ticks_usec() - start
		print("{\"nodes\": %d, \"plain\": %s, \"frames\": %d, \"usec\": %d}" % [nodes, "true" if plain else "false", FRAMES, elapsed])
		get_tree().quit()
