extends Node

var count = 0

func _process(_delta):
	count += 1
